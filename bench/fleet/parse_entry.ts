export { buildVehicleState, createTelemetryRegistry, emptyAccumulator, mergeTelemetryFields } from '../../web/fleet';
