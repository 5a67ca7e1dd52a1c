import type { ToolState } from './toolState';
import { pointActions, type ViewerSlots } from './viewerSlots';

export type AddKey = 'poi' | 'mesure' | 'terrain' | 'imagery' | 'vector' | 'model' | 'ctd' | 'contexte' | 'houle';

export interface AddInputs {
  slots: ViewerSlots;
  tools: ToolState;
  wizardOpen: boolean;
  armPoi(): void;
  armMeasure(): void;
  openTerrainWizard(): void;
  chooseContext(): void;
}

/** Which add keys work in this window. */
export function ajoutPossible(slots: ViewerSlots, key: AddKey): boolean {
  switch (key) {
    case 'mesure':
    case 'terrain':
    case 'contexte':
      return true;
    case 'poi':
      return pointActions(slots);
    case 'imagery':
      return slots.imagery !== undefined;
    case 'vector':
      return slots.vectors !== undefined;
    case 'model':
      return slots.models !== undefined;
    case 'ctd':
    case 'houle':
      return slots.casts !== undefined;
  }
}

/** The one add action behind the site add menu, the site controller and the palette. Arming never disarms. */
export function ajouterAuSite(inputs: AddInputs, key: AddKey): void {
  const { slots } = inputs;
  switch (key) {
    case 'poi':
      if (pointActions(slots)) inputs.armPoi();
      return;
    case 'mesure':
      return inputs.armMeasure();
    case 'terrain':
      return inputs.openTerrainWizard();
    case 'contexte':
      return inputs.chooseContext();
    case 'imagery':
      return slots.imagery?.ouvrirImport();
    case 'vector':
      return slots.vectors?.ouvrirImport();
    case 'model':
      return slots.models?.ouvrirImport();
    case 'ctd':
      return slots.casts?.ouvrirImport();
    case 'houle':
      return slots.casts?.choisirHoule();
  }
}

export interface AjoutActif {
  poi: boolean;
  measurement: boolean;
  terrain: boolean;
  imagery: boolean;
  vector: boolean;
  model: boolean;
  ctd: boolean;
}

/** Which add is under way, for the add menu's pressed rows. */
export function ajoutActif(inputs: Pick<AddInputs, 'slots' | 'tools' | 'wizardOpen'>): AjoutActif {
  const { slots, tools } = inputs;
  return {
    poi: tools.pointTool === 'add',
    measurement: tools.measureTool !== null,
    terrain: inputs.wizardOpen,
    imagery: slots.imagery?.importOuvert === true,
    vector: slots.vectors?.importOuvert === true,
    model: tools.modelTool === 'place' || slots.models?.importOuvert === true,
    ctd: slots.casts?.importOuvert === true,
  };
}
