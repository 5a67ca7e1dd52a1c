import { useEffect, useState, type CSSProperties } from 'react';
import { ChoiceRow } from '../../shell';
import { stackedMarkOffsets, TimelinePlayButton, TimelineRail, TimelineStrip, useAnimatedValue } from '../../ocean';
import { noVehicleColor, shortVehicleName } from '../labels';
import type { Trace } from '../recording/types';
import type { DivePlayer } from './DivePlayer';
import { formatClock } from './formatReplayTime';
import { diveVideoTarget, usableVideoPath, useReplayVideo } from './replayVideo';
import './diveReplayStrip.css';

const SPEEDS = [1, 2, 4, 10] as const;

export interface ReplayVehicle {
  vehicleId: string;
  nom: string;
  couleur: string;
}

export interface DiveReplayStripProps {
  rejeu: DivePlayer;
  engins: readonly ReplayVehicle[];
  rang: number;
  onFermer: () => void;
}

/** Place in `engins`, vehicles not in it last. */
function placeOf(engins: readonly ReplayVehicle[], vehicleId: string | null): number {
  const i = engins.findIndex((e) => e.vehicleId === vehicleId);
  return i < 0 ? engins.length : i;
}

function vehicleLabel(engins: readonly ReplayVehicle[], vehicleId: string | null): string {
  if (vehicleId === null) return 'Unassigned';
  return engins.find((e) => e.vehicleId === vehicleId)?.nom ?? 'Unknown vehicle';
}

const colourOf = (engins: readonly ReplayVehicle[], vehicleId: string | null) =>
  engins.find((e) => e.vehicleId === vehicleId)?.couleur ?? noVehicleColor;

/** The bottom strip that plays, seeks and sets the speed of a dive's ghosts. */
export function DiveReplayStrip({ rejeu, engins, rang, onFermer }: DiveReplayStripProps) {
  const [, setVersion] = useState(0);
  useEffect(() => rejeu.surChangement(() => setVersion((n) => n + 1)), [rejeu]);
  const dive = rejeu.plongee;
  const duration = rejeu.getDurationMs();
  const step = Math.max(duration / 2000, 1);
  const playing = rejeu.isPlaying();
  // Read rounded, so a fast replay re-renders when the rail or the clock moves, not every frame.
  const position = useAnimatedValue(() => Math.round(rejeu.getElapsedMs() / step) * step, playing);
  const second = useAnimatedValue(() => Math.floor((rejeu.debutMs + rejeu.getElapsedMs()) / 1000), playing);
  useAnimatedValue(() => rejeu.isPlaying(), playing);
  const clock = formatClock(second * 1000);

  const [video] = useState(() => (dive.traceVideo ? { trace: dive.traceVideo, path: usableVideoPath(dive.traceVideo) } : null));
  useReplayVideo(video?.path ?? null, () => {
    const offset = video ? (rejeu.bornesDe(video.trace.id)?.debutMs ?? 0) : 0;
    return {
      ...diveVideoTarget(rejeu.getElapsedMs(), rejeu.isPlaying(), offset, video?.trace.videoOffsetMs ?? null),
      playbackRate: rejeu.getVitesse(),
    };
  });

  const vehicleIds = [...dive.vehicleIds].sort((a, b) => placeOf(engins, a) - placeOf(engins, b));
  const tracks: Trace[] = [...dive.traces].sort((a, b) => placeOf(engins, a.vehicleId) - placeOf(engins, b.vehicleId));
  const bands = stackedMarkOffsets(tracks.length);
  const title = dive.nom.trim() || 'Untitled dive';
  const videoVehicle = video ? vehicleLabel(engins, video.trace.vehicleId) : null;
  const videoOwner = video && engins.some((e) => e.vehicleId === video.trace.vehicleId) ? videoVehicle : 'this dive';

  return (
    <TimelineStrip rang={rang} libelle={`Replay · ${title}`} className="frise-rejeu">
      <div className="frise-ligne">
        <TimelinePlayButton enLecture={playing} onBasculer={() => (playing ? rejeu.pause() : rejeu.play())} libelle="the dive" />
        <span className="frise-horloge">{clock}</span>
        <span className="frise-titre">Replay · {title}</span>
        <span className="frise-engins">
          {vehicleIds.map((id) => (
            <span key={id ?? ''} className="frise-engin" title={vehicleLabel(engins, id)}>
              <span className="frise-pastille" style={{ background: colourOf(engins, id) }} />
              {shortVehicleName(vehicleLabel(engins, id))}
            </span>
          ))}
        </span>
        {video && videoVehicle !== null && (
          <span className="frise-video" title={`The video window shows ${videoOwner}'s recording, whichever vehicle is selected.`}>
            Video from {shortVehicleName(videoVehicle)}
          </span>
        )}
        <ChoiceRow libelle="Replay speed" valeurs={SPEEDS} valeur={rejeu.getVitesse()} nom={(v) => `${v}×`} onChoisir={(v) => rejeu.setVitesse(v)} />
        <button type="button" className="frise-fermer" title="Stop the replay. Live vehicles never stopped." onClick={onFermer}>
          Stop
        </button>
      </div>
      <div className="frise-ligne">
        <span className="frise-borne">{formatClock(rejeu.debutMs, false)}</span>
        <TimelineRail
          part={duration > 0 ? position / duration : 0}
          dureeMs={duration}
          onAller={(ms) => rejeu.seekTo(ms)}
          libelle="Replay position"
          valeurTexte={clock}
          pasMs={Math.max(1000, duration / 100)}
        >
          {tracks.map((trace, i) => {
            const bounds = rejeu.bornesDe(trace.id)!;
            const style = {
              left: `${duration > 0 ? (bounds.debutMs / duration) * 100 : 0}%`,
              width: `${Math.max(0.2, duration > 0 ? ((bounds.finMs - bounds.debutMs) / duration) * 100 : 0)}%`,
              top: `calc(50% + ${bands[i]}px)`,
              background: colourOf(engins, trace.vehicleId),
            } as CSSProperties;
            return <span key={trace.id} className="frise-trace" data-trace={trace.id} style={style} />;
          })}
        </TimelineRail>
        <span className="frise-borne">{formatClock(rejeu.finMs, false)}</span>
      </div>
    </TimelineStrip>
  );
}
