export {
  ImageryCompositor,
  COMPOSITE_SIDE,
  NO_2D_CONTEXT,
  type CompositorHost,
  type ImageryBox,
  type ImageryProjector,
  type ImageryTextureInput,
  type ImageryUniformData,
} from './ImageryCompositor';
