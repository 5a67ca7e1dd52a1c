import * as THREE from 'three';

/** What the scene manager uses of the WebGL renderer. */
export type SceneRendererEngine = Pick<
  THREE.WebGLRenderer,
  | 'domElement'
  | 'capabilities'
  | 'debug'
  | 'info'
  | 'properties'
  | 'setPixelRatio'
  | 'getPixelRatio'
  | 'setSize'
  | 'getSize'
  | 'getDrawingBufferSize'
  | 'render'
  | 'compileAsync'
  | 'initTexture'
  | 'dispose'
  | 'forceContextLoss'
  | 'getContext'
  | 'setRenderTarget'
  | 'getRenderTarget'
  | 'readRenderTargetPixels'
>;

export function createWebglRenderer(): SceneRendererEngine {
  const renderer = new THREE.WebGLRenderer({ antialias: true, logarithmicDepthBuffer: true });
  // Checking costs a driver round trip per program; the test pages turn it on.
  renderer.debug.checkShaderErrors = false;
  return renderer;
}
