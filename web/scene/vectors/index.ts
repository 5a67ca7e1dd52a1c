export { VectorLayerRenderer, VECTOR_LAYER_ID, VECTOR_DOT_PX } from './VectorLayerRenderer';
export { BLOCK_VERTICES } from './vectorBlocks';
export type { VectorLayerDrawing, VectorLayerInput, VectorPick, VectorGeometryKind } from './types';
