import { useCallback, useEffect, useRef, useState } from 'react';
import { ALL_FAMILIES_SHOWN, familiesAfterLists, setFamily, type Families, type FamilyKey } from './families';

interface FamilyInputs {
  scene: { setLayerVisible(layerId: string, visible: boolean): void; setMeasurementsLayerVisible?(visible: boolean): void } | null;
  terrains: readonly { id: string; visible: boolean }[];
  counts: Partial<Record<FamilyKey, number>>;
}

/** The family switches, and the terrains drawn as their own flag and their family's say. */
export function useFamilies({ scene, terrains, counts }: FamilyInputs) {
  const [families, setFamilies] = useState<Families>(ALL_FAMILIES_SHOWN);
  const countsKey = JSON.stringify(counts);
  useEffect(() => setFamilies((current) => familiesAfterLists(current, JSON.parse(countsKey))), [countsKey]);

  // While the family is hidden every change is drawn through it; once shown again, each flag holds.
  const hiddenBefore = useRef(false);
  useEffect(() => {
    if (!scene || (families.terrains && !hiddenBefore.current)) return;
    hiddenBefore.current = !families.terrains;
    for (const terrain of terrains) scene.setLayerVisible(terrain.id, terrain.visible && families.terrains);
  }, [scene, families.terrains, terrains]);

  useEffect(() => {
    scene?.setMeasurementsLayerVisible?.(families.measurements);
  }, [scene, families.measurements]);

  const toggleFamily = useCallback((key: FamilyKey, shown: boolean) => setFamilies((current) => setFamily(current, key, shown)), []);
  return { families, toggleFamily };
}
