export { HeightScaleRuler, type HeightRulerInput } from './HeightScaleRuler';
export { heightStep, heightTicks, HEIGHT_STEPS } from './heightTicks';
