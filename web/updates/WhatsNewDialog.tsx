import { ModalDialog } from '../shell';
import { getReleaseNotes } from './releaseNotes';
import './updates.css';

export interface WhatsNewDialogProps {
  onClose: () => void;
}

/** Every release of this build, newest first, as plain text. */
export function WhatsNewDialog({ onClose }: WhatsNewDialogProps) {
  const notes = getReleaseNotes();
  return (
    <ModalDialog title="What's new" taille="standard" onClose={onClose}>
      <div className="whats-new">
        {notes.length === 0 ? (
          <p className="whats-new-empty">No release notes available.</p>
        ) : (
          notes.map((entry) => (
            <section key={entry.version} className="whats-new-entry">
              <h3>
                {entry.version}
                {entry.date !== null && <span className="whats-new-date"> — {entry.date}</span>}
              </h3>
              {entry.sections.map((section, index) => (
                <div key={`${section.heading}-${index}`} className="whats-new-section">
                  <h4>{section.heading}</h4>
                  <ul>
                    {section.items.map((item, i) => (
                      <li key={i}>{item}</li>
                    ))}
                  </ul>
                </div>
              ))}
            </section>
          ))
        )}
      </div>
      <div className="wizard-actions">
        <button type="button" className="wizard-button wizard-button-primary" onClick={onClose}>
          Close
        </button>
      </div>
    </ModalDialog>
  );
}
