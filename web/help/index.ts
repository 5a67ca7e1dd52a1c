// The help centre's public face.

/** The project the product tour builds from GEBCO; the home screen leaves it out of its totals. */
export const PRODUCT_TOUR_PROJECT = {
  name: 'Velmora Tour — Great Meteor Seamount',
  description: 'Created by the product tour from GEBCO world bathymetry. Safe to delete.',
  bounds: { lonMin: -29.3, lonMax: -28, latMin: 29.45, latMax: 30.45 },
} as const;

export { DEMO_VEHICLES, demoVehicleState, type DemoVehicle } from './monitoringDemo';
