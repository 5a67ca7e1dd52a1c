import { useState } from 'react';
import { Popover } from '../../shell';
import { colourName, poiColors } from '../types/poiType';

export interface PoiColourButtonProps {
  colour: string;
  onChange: (hex: string) => void;
}

/** A type's colour: a swatch opening the nine named colours of the palette. */
export function PoiColourButton({ colour, onChange }: PoiColourButtonProps) {
  const [button, setButton] = useState<HTMLButtonElement | null>(null);
  const [open, setOpen] = useState(false);
  const spoken = `Colour: ${colourName(colour)}`;
  return (
    <>
      <button
        ref={setButton}
        type="button"
        className="poi-types-couleur"
        style={{ background: colour }}
        title={spoken}
        aria-label={spoken}
        aria-haspopup="dialog"
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
      />
      {open && (
        <Popover titre="Colour" ancre={button} onClose={() => setOpen(false)}>
          <div className="poi-types-nuancier">
            {poiColors.map((c) => (
              <button
                key={c.hex}
                type="button"
                className="poi-types-nuance"
                style={{ background: c.hex }}
                aria-label={c.name}
                title={c.name}
                aria-pressed={c.hex === colour.toLowerCase()}
                onClick={() => {
                  setOpen(false);
                  button?.focus();
                  if (c.hex !== colour.toLowerCase()) onChange(c.hex);
                }}
              />
            ))}
          </div>
        </Popover>
      )}
    </>
  );
}
