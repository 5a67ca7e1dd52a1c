import { useEffect, useRef } from 'react';
import { Icon } from '../../shell';
import { countText, fileNameTail, parseProgressPhase, progressLines, stepGroup, stepPhaseText, type PhaseLine, type ProgressStep } from './progressSteps';
import './importProgress.css';

export interface ImportProgressProps {
  etapes: readonly ProgressStep[];
  depuis: number;
  attente: string;
  projet?: string | null;
}

function GroupName({ name }: { name: string }) {
  const tail = fileNameTail(name);
  const head = name.slice(0, name.length - tail.length);
  return (
    <span className="ouverture-nom" title={name}>
      <span className="ouverture-nom-debut">{head}</span>
      <span className="ouverture-nom-fin">{tail}</span>
    </span>
  );
}

function Line({ line }: { line: PhaseLine }) {
  const { phase, state } = line;
  const fraction = phase.count !== undefined && phase.total !== undefined ? Math.min(1, phase.count / phase.total) : null;
  return (
    <li className={`ouverture-ligne ouverture-${state}`}>
      {state === 'done' ? <Icon nom="coche" taille={14} className="ouverture-coche" /> : state === 'current' ? <span className="wizard-spinner" aria-hidden="true" /> : <span className="ouverture-vide" />}
      <span className="ouverture-mots">{phase.words}</span>
      {state === 'current' ? (
        <>
          <span className="ouverture-compte">{countText(phase)}</span>
          <span className={fraction === null ? 'ouverture-barre ouverture-barre-libre' : 'ouverture-barre'}>
            <span style={fraction === null ? undefined : { width: `${fraction * 100}%` }} />
          </span>
        </>
      ) : null}
    </li>
  );
}

const logDebug = (text: string) => console.debug(text);

/** The timeline shown while a project's terrains are rebuilt as it opens. */
export function ImportProgress({ etapes, depuis, attente, projet }: ImportProgressProps) {
  const title = projet && projet.trim() !== '' ? projet : null;
  const lines = progressLines(etapes);
  const current = etapes.length > 0 && etapes[etapes.length - 1].fin === undefined;

  // Each step that ends is logged once; the unfinished one and the total when the timeline goes.
  const logged = useRef(0);
  const latest = useRef({ etapes, depuis, label: title ?? attente });
  latest.current = { etapes, depuis, label: title ?? attente };
  useEffect(() => {
    for (; logged.current < etapes.length; logged.current++) {
      const step = etapes[logged.current];
      if (step.fin === undefined) break;
      logDebug(stepLogLine(step, step.fin));
    }
  }, [etapes]);
  useEffect(
    () => () => {
      const { etapes: steps, depuis: since, label } = latest.current;
      const now = Date.now();
      const last = steps[steps.length - 1];
      if (last && last.fin === undefined) logDebug(stepLogLine(last, now));
      logDebug(`[opening] ${label}: ${Math.round(now - since)} ms in all`);
    },
    [],
  );

  return (
    <div className="ouverture" role="status">
      <div className="ouverture-titre">
        {!current ? <span className="wizard-spinner" aria-hidden="true" /> : null}
        {title !== null ? (
          <div>
            <h2>{title}</h2>
            <p className="ouverture-attente">{attente}</p>
          </div>
        ) : (
          <h2>{attente}</h2>
        )}
      </div>
      <ul className="ouverture-liste">
        {lines.map((line, i) =>
          line.kind === 'folded' ? (
            <li key={`f${i}`} className="ouverture-ligne ouverture-done">
              <Icon nom="coche" taille={14} className="ouverture-coche" />
              <span className="ouverture-mots">{line.count} files opened</span>
            </li>
          ) : line.kind === 'finished' ? (
            <li key={`d${i}`} className="ouverture-ligne ouverture-done">
              <Icon nom="coche" taille={14} className="ouverture-coche" />
              <GroupName name={line.group} />
            </li>
          ) : (
            <li key={`g${i}`} className="ouverture-groupe">
              <GroupName name={line.group} />
              <ul>
                {line.lines.map((phaseLine, k) => (
                  <Line key={k} line={phaseLine} />
                ))}
              </ul>
            </li>
          ),
        )}
      </ul>
    </div>
  );
}

function stepLogLine(step: ProgressStep, end: number): string {
  const words = parseProgressPhase(stepPhaseText(step)).words ?? 'after the worker finished';
  return `[opening] ${stepGroup(step)} — ${words}: ${Math.round(end - step.debut)} ms`;
}
