// The realistic underwater view: its look and the lens the frame is drawn through.
export { UnderwaterLook, NIGHT_WATER, DAY_WATER } from './UnderwaterLook';
export { LensPass, canRenderHalfFloat } from './LensPass';
export { lensPixel, DEFAULT_LENS, type LensUniforms } from './lensShader';
export { DEFAULT_UNDERWATER, fogDensity, daylightTarget, lampIntensity, type UnderwaterSettings } from './underwaterFormulas';
export { PARTICLE_COUNT } from './particles';
