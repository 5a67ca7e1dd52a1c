import { describe, expect, it } from 'vitest';
import { planPlaceKey, planPlaceVehicleId, type PlanPlace } from './divePlan';

describe('plan places', () => {
  it.each<{ place: PlanPlace | null; key: string; vehicle: string | null }>([
    { place: null, key: '', vehicle: null },
    { place: { type: 'regard' }, key: 'regard', vehicle: null },
    { place: { type: 'vehicule' }, key: 'vehicule', vehicle: null },
    { place: { type: 'vehicule', id: '' }, key: 'vehicule', vehicle: null },
    { place: { type: 'vehicule', id: 'v7' }, key: 'vehicule:v7', vehicle: 'v7' },
    { place: { type: 'poi', id: 'p3' }, key: 'poi:p3', vehicle: null },
    { place: { type: 'modele', id: 'm2' }, key: 'modele:m2', vehicle: null },
  ])('$place has key "$key"', ({ place, key, vehicle }) => {
    expect(planPlaceKey(place)).toBe(key);
    expect(planPlaceVehicleId(place)).toBe(vehicle);
  });
});
