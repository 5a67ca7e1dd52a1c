import { useId } from 'react';

export function ColourField({ libelle, valeur, onChange }: { libelle: string; valeur: string; onChange: (colour: string) => void }) {
  const id = useId();
  return (
    <div className="reglage-bascule-ligne">
      <label className="reglage-rangee-libelle" htmlFor={id}>
        {libelle}
      </label>
      <input id={id} className="terrain-couleur" type="color" value={valeur} onChange={(event) => onChange(event.target.value)} />
    </div>
  );
}
