import type { ReactNode } from 'react';

/** The dialogs drawn inside the viewport, in their fixed order; each owner fills its own place. */
export interface ViewportDialogSlots {
  ctdImport?: ReactNode;
  modelImport?: ReactNode;
  imageryImport?: ReactNode;
  shapefileImport?: ReactNode;
  terrainExport?: ReactNode;
  projectExport?: ReactNode;
  /** Always mounted once it exists. */
  missionReport?: ReactNode;
}

export function ViewportDialogs(slots: ViewportDialogSlots) {
  return (
    <>
      {slots.ctdImport}
      {slots.modelImport}
      {slots.imageryImport}
      {slots.shapefileImport}
      {slots.terrainExport}
      {slots.projectExport}
      {slots.missionReport}
    </>
  );
}

/** The dialogs drawn after the viewer's body, in their fixed order: a later one stacks over an earlier one. */
export interface AfterBodyDialogSlots {
  terrainWizard?: ReactNode;
  paletteAndSheet?: ReactNode;
  pointTypes?: ReactNode;
  confirmation?: ReactNode;
  siteController?: ReactNode;
  clearMeasurements?: ReactNode;
  coverageClearing?: ReactNode;
}

export function AfterBodyDialogs(slots: AfterBodyDialogSlots) {
  return (
    <>
      {slots.terrainWizard}
      {slots.paletteAndSheet}
      {slots.pointTypes}
      {slots.confirmation}
      {slots.siteController}
      {slots.clearMeasurements}
      {slots.coverageClearing}
    </>
  );
}
