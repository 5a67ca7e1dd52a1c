import { ModalDialog } from '../overlay/ModalDialog';
import { SHORTCUT_SHEET } from './shortcutSheet';
import './shortcuts.css';

export function ShortcutsDialog({ onClose }: { onClose: () => void }) {
  return (
    <ModalDialog title="Keyboard shortcuts" taille="standard" onClose={onClose}>
      {SHORTCUT_SHEET.map((group) => (
        <section className="raccourcis-groupe" key={group.titre}>
          <h3 className="raccourcis-titre">{group.titre}</h3>
          {group.lignes.map((line) => (
            <div className="raccourcis-ligne" key={line.quoi}>
              <div className="raccourcis-touche">
                {line.touches.map((key) => (
                  <kbd key={key}>{key}</kbd>
                ))}
                {line.geste ? <span className="raccourcis-geste">{line.geste}</span> : null}
              </div>
              <div className="raccourcis-quoi">
                {line.quoi}
                {line.note ? <span className="raccourcis-note">{line.note}</span> : null}
              </div>
            </div>
          ))}
        </section>
      ))}
    </ModalDialog>
  );
}
