import { MEASUREMENT_TYPE_LABELS, type MeasurementType } from '../../terrain';

/** The tool the viewer has armed; none while the cockpit is on. */
export type ArmedTool =
  | { sorte: 'poi' }
  | { sorte: 'mesure'; outil: MeasurementType; points: number }
  | { sorte: 'modele'; nom: string };

export function measurementPrompt(type: MeasurementType, points: number): string {
  switch (type) {
    case 'distance':
    case 'slope':
    case 'profile':
      return points === 0 ? 'Click where it starts on the terrain' : 'Click where it ends';
    case 'path':
      return points === 0 ? 'Click the terrain to start the path' : `${points} point${points === 1 ? '' : 's'} · Enter to finish`;
    case 'area':
      return points < 3 ? `Click at least 3 points (${points} placed)` : `${points} points · Enter to close the area`;
    case 'localSlope':
      return 'Click a point on the terrain';
  }
}

export function toolHintText(tool: ArmedTool): string {
  if (tool.sorte === 'poi') return 'Click the terrain to place a point';
  if (tool.sorte === 'modele') return `Click the terrain to place ${tool.nom || 'the model'}`;
  return `${MEASUREMENT_TYPE_LABELS[tool.outil]} · ${measurementPrompt(tool.outil, tool.points)}`;
}
