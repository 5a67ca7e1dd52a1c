import { useRef, useState } from 'react';
import { Popover, useListKeyboard } from '../../shell';
import type { Vehicle } from '../vehicles/vehicleTypes';

export interface VehicleChooserProps {
  vehicles: readonly Pick<Vehicle, 'id' | 'name' | 'color'>[];
  selectedVehicleId: string;
  onSelectedVehicleIdChange: (id: string) => void;
}

export function VehicleChooser({ vehicles, selectedVehicleId, onSelectedVehicleIdChange }: VehicleChooserProps) {
  const button = useRef<HTMLButtonElement>(null);
  const [open, setOpen] = useState(false);
  const selectedIndex = Math.max(0, vehicles.findIndex((v) => v.id === selectedVehicleId));
  const [active, setActive] = useState(selectedIndex);
  const selected = vehicles[selectedIndex];
  const choose = (index: number) => {
    const vehicle = vehicles[index];
    if (vehicle) onSelectedVehicleIdChange(vehicle.id);
    setOpen(false);
    button.current?.focus({ preventScroll: true });
  };
  const onKeyDown = useListKeyboard({ libelles: vehicles.map((v) => v.name), actif: active, setActif: setActive, onValider: choose });
  return (
    <>
      <button
        ref={button}
        type="button"
        className="vb-choix"
        title="Selected vehicle"
        aria-haspopup="listbox"
        aria-expanded={open}
        onClick={() => {
          setActive(selectedIndex);
          setOpen(!open);
        }}
      >
        <span className="vb-pastille" style={{ background: selected?.color }} aria-hidden="true" />
        <span className="vb-nom">{selected?.name ?? '—'}</span>
      </button>
      {open && (
        <Popover titre="Vehicle" ancre={button.current} onClose={() => setOpen(false)} focusOuverture="toujours">
          <ul
            className="vb-liste"
            role="listbox"
            aria-label="Vehicle"
            tabIndex={0}
            aria-activedescendant={vehicles[active] ? `vb-${vehicles[active].id}` : undefined}
            onKeyDown={onKeyDown}
          >
            {vehicles.map((vehicle, index) => (
              <li
                key={vehicle.id}
                id={`vb-${vehicle.id}`}
                role="option"
                aria-selected={index === selectedIndex}
                data-actif={index === active ? 'oui' : undefined}
                onClick={() => choose(index)}
              >
                <span className="vb-pastille" style={{ background: vehicle.color }} aria-hidden="true" />
                {vehicle.name}
              </li>
            ))}
          </ul>
        </Popover>
      )}
    </>
  );
}
