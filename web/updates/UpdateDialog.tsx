import { useEffect, useRef } from 'react';
import { Dropdown, ModalDialog, type DropdownOption } from '../shell';
import { downloadFraction, formatDownloadSize } from './updateTexts';
import { infoOf, type UpdateChannel, type UpdateController, type UpdateStep } from './types';
import './updates.css';

export interface UpdateDialogProps {
  maj: UpdateController;
  onRedemarrer: () => void;
  onClose: () => void;
}

const CHANNELS: readonly DropdownOption<UpdateChannel>[] = [
  { valeur: 'stable', libelle: 'Stable' },
  { valeur: 'beta', libelle: 'Beta — release candidates, for the Corvane team' },
];

const isBusy = (step: UpdateStep) =>
  step.sorte === 'verification' || step.sorte === 'telechargement' || step.sorte === 'installation';

function Progress({ recu, total }: { recu: number; total: number | null }) {
  const fraction = downloadFraction(recu, total);
  return (
    <div className="maj-progres">
      {/* Without a value the bar is indeterminate: the server gave no size. */}
      {fraction === null ? <progress max={1} /> : <progress max={1} value={fraction} />}
      <span className="maj-progres-texte">{formatDownloadSize(recu, total)}</span>
    </div>
  );
}

/** Check, download and install, with the channel to take releases from. */
export function UpdateDialog({ maj, onRedemarrer, onClose }: UpdateDialogProps) {
  const { etape, canal, changerCanal, verifier, telecharger } = maj;
  const busy = isBusy(etape);
  const info = infoOf(etape);
  const primaryRef = useRef<HTMLButtonElement>(null);

  // Idle while shown (just opened, or a silent check failed meanwhile): check now. Keyed on the
  // step itself, so a re-run of the same effect does not start a second check.
  const checkedFor = useRef<UpdateStep | null>(null);
  useEffect(() => {
    if (etape.sorte !== 'repos' || checkedFor.current === etape) return;
    checkedFor.current = etape;
    void verifier(false);
  }, [etape, verifier]);

  const offerDownload = etape.sorte === 'disponible' || (etape.sorte === 'erreur' && info !== null);
  const offerCheck = etape.sorte === 'aJour' || (etape.sorte === 'erreur' && info === null);
  const offerRestart = etape.sorte === 'pret';
  useEffect(() => {
    if (offerDownload || offerRestart) primaryRef.current?.focus({ preventScroll: true });
  }, [offerDownload, offerRestart]);

  const close = () => {
    if (!busy) onClose();
  };
  const current = CHANNELS.find((c) => c.valeur === canal) ?? CHANNELS[0];

  return (
    <ModalDialog title="Software update" taille="standard" occupe={busy} onClose={close}>
      <div className="maj">
        {etape.sorte === 'verification' && <p className="maj-statut">Checking for updates…</p>}
        {etape.sorte === 'aJour' && <p className="maj-statut">Velmora 3 is up to date.</p>}
        {etape.sorte === 'erreur' && (
          <p className="wizard-error" role="alert">
            {etape.message}
          </p>
        )}
        {info && (
          <>
            <p className="maj-version">
              Velmora 3 <strong>{info.version}</strong> is available — you have {info.currentVersion}.
            </p>
            {info.notes ? <div className="maj-notes">{info.notes}</div> : null}
          </>
        )}
        {etape.sorte === 'telechargement' && <Progress recu={etape.recu} total={etape.total} />}
        {etape.sorte === 'pret' && (
          <p className="wizard-hint">Downloaded. Velmora 3 restarts to finish installing — a dive in progress is saved first.</p>
        )}
        {etape.sorte === 'installation' && <p className="maj-statut">Installing…</p>}
        <div className="maj-canal">
          <span className="maj-canal-libelle">Update channel</span>
          <Dropdown
            libelle="Update channel"
            options={CHANNELS}
            valeur={current.valeur}
            texte={current.libelle}
            desactive={busy}
            onChoisir={changerCanal}
          />
        </div>
      </div>
      <div className="wizard-actions">
        <button type="button" className="wizard-button" disabled={busy} onClick={close}>
          {info ? 'Later' : 'Close'}
        </button>
        {offerCheck && (
          <button type="button" className="wizard-button" onClick={() => void verifier(false)}>
            Check again
          </button>
        )}
        {offerDownload && (
          <button ref={primaryRef} type="button" className="wizard-button wizard-button-primary" onClick={() => void telecharger()}>
            Download update
          </button>
        )}
        {offerRestart && (
          <button ref={primaryRef} type="button" className="wizard-button wizard-button-primary" onClick={onRedemarrer}>
            Restart to update
          </button>
        )}
      </div>
    </ModalDialog>
  );
}
