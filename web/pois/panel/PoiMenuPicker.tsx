import { useEffect, useRef, useState } from 'react';
import { Popover, useListKeyboard } from '../../shell';

export interface PoiMenuOption {
  value: string;
  label: string;
  /** A colour dot before the label. */
  colour?: string;
  /** The digit key shown at the end of the row ("–" for none). */
  keyHint?: string;
  /** An action rather than a value: never shown as selected. */
  command?: boolean;
  /** Subfolders sit one step in. */
  indent?: boolean;
  /** A line above the row. */
  separated?: boolean;
}

export interface PoiMenuPickerProps {
  label: string;
  /** What the closed button shows. */
  valueText: string;
  valueColour?: string;
  options: readonly PoiMenuOption[];
  selected: string | null;
  onChoose: (value: string) => void;
}

/** A button opening a list of choices in a popover; keys move and type ahead inside. */
export function PoiMenuPicker({ label, valueText, valueColour, options, selected, onChoose }: PoiMenuPickerProps) {
  const buttonRef = useRef<HTMLButtonElement>(null);
  const listRef = useRef<HTMLDivElement>(null);
  const [open, setOpen] = useState(false);
  const selectedIndex = options.findIndex((o) => !o.command && o.value === selected);
  const [active, setActive] = useState(0);

  const show = () => {
    setActive(Math.max(selectedIndex, 0));
    setOpen(true);
  };
  const choose = (index: number) => {
    const option = options[index];
    setOpen(false);
    buttonRef.current?.focus({ preventScroll: true });
    if (option) onChoose(option.value);
  };
  const onListKey = useListKeyboard({ libelles: options.map((o) => o.label), actif: active, setActif: setActive, onValider: choose });

  useEffect(() => {
    if (open) listRef.current?.focus({ preventScroll: true });
  }, [open]);
  useEffect(() => {
    listRef.current?.querySelector(`[data-index="${active}"]`)?.scrollIntoView?.({ block: 'nearest' });
  }, [active, open]);

  const optionId = (i: number) => `${label.replace(/\W+/g, '-')}-option-${i}`;
  return (
    <>
      <button
        ref={buttonRef}
        type="button"
        className="poi-picker"
        aria-label={`${label}: ${valueText}`}
        aria-haspopup="listbox"
        aria-expanded={open}
        onClick={() => (open ? setOpen(false) : show())}
        onKeyDown={(event) => {
          if (!open && (event.key === 'ArrowDown' || event.key === 'ArrowUp')) {
            event.preventDefault();
            show();
          }
        }}
      >
        {valueColour !== undefined && <span className="poi-dot" style={{ background: valueColour }} aria-hidden="true" />}
        <span className="poi-picker-text">{valueText}</span>
        <span className="poi-picker-chevron" aria-hidden="true">
          ▾
        </span>
      </button>
      {open && (
        <Popover titre={label} ancre={buttonRef.current} aDroite focusOuverture="jamais" onClose={() => setOpen(false)}>
          <div
            ref={listRef}
            className="poi-picker-list"
            role="listbox"
            aria-label={label}
            tabIndex={0}
            aria-activedescendant={optionId(active)}
            onKeyDown={onListKey}
          >
            {options.map((option, i) => (
              <div
                key={`${option.command ? 'command' : 'value'}:${option.value}`}
                id={optionId(i)}
                data-index={i}
                role="option"
                aria-selected={!option.command && i === selectedIndex}
                className={[
                  'poi-picker-option',
                  i === active ? 'poi-picker-option-active' : '',
                  option.indent ? 'poi-picker-option-sub' : '',
                  option.separated ? 'poi-picker-option-separated' : '',
                  option.command ? 'poi-picker-option-command' : '',
                ]
                  .filter(Boolean)
                  .join(' ')}
                onMouseEnter={() => setActive(i)}
                onClick={() => choose(i)}
              >
                {option.colour !== undefined && <span className="poi-dot" style={{ background: option.colour }} aria-hidden="true" />}
                <span className="poi-picker-option-label">{option.label}</span>
                {option.keyHint !== undefined && <kbd className="poi-picker-key">{option.keyHint}</kbd>}
              </div>
            ))}
          </div>
        </Popover>
      )}
    </>
  );
}
