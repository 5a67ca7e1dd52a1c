// The dives feature's public face.
export { layerToWorldFrame, worldToLayerFrame } from './worldFrames';
