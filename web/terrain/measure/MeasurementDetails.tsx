import { FactList, type Fact } from '../../shell';
import type { Measurement } from './measurementTypes';
import { aspectText, areaText, degreesText, distanceText, elevationText, gradeText, metersText, segmentLabel } from './measurementTexts';
import { ProfileChart } from './ProfileChart';

const bearing = (degrees: number) => degreesText(degrees);

function facts(m: Measurement): Fact[] {
  switch (m.type) {
    case 'distance': {
      const r = m.result;
      const deeper = r.deeperPoint === 'A' || r.deeperPoint === 'B' ? ` (${r.deeperPoint} deeper)` : '';
      return [
        ['Horizontal', distanceText(r.horizontalMeters)],
        ['3D', distanceText(r.distance3dMeters)],
        ['Depth difference', `${metersText(r.depthDifferenceMeters)}${deeper}`],
        ['Bearing', bearing(r.bearingDegrees)],
      ];
    }
    case 'path': {
      const r = m.result;
      const segments = Array.isArray(r.segments) ? r.segments : [];
      return [
        ['Total horizontal', distanceText(r.totalHorizontalMeters)],
        ['Total 3D', distanceText(r.totalDistance3dMeters)],
        ...segments.map((s, i): Fact => [segmentLabel(i), distanceText(s?.horizontalMeters)]),
      ];
    }
    case 'slope': {
      const r = m.result;
      return [
        ['Horizontal distance', distanceText(r.horizontalMeters)],
        ['Elevation difference', metersText(Math.abs(r.elevationDifferenceMeters))],
        ['Slope', degreesText(r.slopeDegrees)],
        ['Gradient', gradeText(r.gradePercent)],
        ['Bearing', bearing(r.bearingDegrees)],
      ];
    }
    case 'localSlope': {
      const r = m.result;
      return [
        ['Depth', elevationText(r.elevationMeters)],
        ['Slope', degreesText(r.slopeDegrees)],
        ['Aspect', aspectText(r.aspectDegrees ?? null)],
        ['Terrain resolution', metersText(r.resolutionMeters)],
      ];
    }
    case 'profile': {
      const r = m.result;
      return [
        ['Profile length', distanceText(r.lengthMeters)],
        ['Start', elevationText(r.startElevationMeters)],
        ['End', elevationText(r.endElevationMeters)],
        ['Minimum', elevationText(r.minElevationMeters)],
        ['Maximum', elevationText(r.maxElevationMeters)],
        ['Depth range', distanceText(r.maxElevationMeters - r.minElevationMeters)],
        ['Max slope', degreesText(r.maxSlopeDegrees)],
        ['Average slope', degreesText(r.averageSlopeDegrees)],
      ];
    }
    case 'area': {
      const r = m.result;
      const surface = r.terrainSurfaceAreaSquareMeters;
      return [
        ['Horizontal area', areaText(r.areaSquareMeters)],
        ...(surface !== null && surface !== undefined ? [['Terrain surface area', areaText(surface)] as Fact] : []),
        ['Perimeter', distanceText(r.perimeterMeters)],
      ];
    }
  }
}

export function MeasurementDetails({ measurement }: { measurement: Measurement }) {
  return (
    <div className="mesure-details">
      {measurement.type === 'profile' ? <ProfileChart profile={measurement.result} /> : null}
      <FactList faits={facts(measurement)} />
    </div>
  );
}
