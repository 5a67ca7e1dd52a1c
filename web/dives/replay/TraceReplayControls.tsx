import { useEffect, useState } from 'react';
import { ChoiceRow } from '../../shell';
import type { Trace } from '../recording/types';
import { formatMinutesSeconds } from './formatReplayTime';
import { trackVideoTarget, usableVideoPath, useReplayVideo } from './replayVideo';
import type { TraceReplayer } from './TraceReplayer';
import './traceReplayControls.css';

export const REPLAY_REFRESH_MS = 200;
const SPEEDS = [0.5, 1, 2, 5, 10] as const;

export interface TraceReplayControlsProps {
  replayer: TraceReplayer;
  trace: Trace;
  onStop: () => void;
}

/** Play, seek and speed of the track replayed on a vehicle's runtime. */
export function TraceReplayControls({ replayer, trace, onStop }: TraceReplayControlsProps) {
  const [, setTick] = useState(0);
  const [videoPath] = useState(() => usableVideoPath(trace));
  useEffect(() => {
    const timer = setInterval(() => setTick((n) => n + 1), REPLAY_REFRESH_MS);
    return () => clearInterval(timer);
  }, []);
  useReplayVideo(videoPath, () => ({
    ...trackVideoTarget(replayer.getElapsedMs(), replayer.isPlaying(), trace.videoOffsetMs),
    playbackRate: replayer.getSpeedMultiplier(),
  }));

  const refresh = () => setTick((n) => n + 1);
  const elapsed = replayer.getElapsedMs();
  const duration = replayer.getDurationMs();
  const playing = replayer.isPlaying();
  return (
    <div className="rejeu-trace" role="group" aria-label={`Replay of ${trace.name}`}>
      <div className="rejeu-trace-titre">Replaying {trace.name}</div>
      <div className="rejeu-trace-boutons">
        <button
          type="button"
          onClick={() => {
            if (playing) replayer.pause();
            else replayer.play();
            refresh();
          }}
        >
          {playing ? 'Pause' : 'Play'}
        </button>
        <button type="button" onClick={onStop}>
          Stop replay
        </button>
        <span className="rejeu-trace-temps">
          {formatMinutesSeconds(elapsed)} / {formatMinutesSeconds(duration)}
        </span>
      </div>
      <input
        type="range"
        className="rejeu-trace-position"
        aria-label="Replay position"
        min={0}
        max={Math.max(duration, 1)}
        step={100}
        value={elapsed}
        onChange={(event) => {
          replayer.seekTo(Number(event.currentTarget.value));
          refresh();
        }}
      />
      <ChoiceRow
        libelle="Speed"
        valeurs={SPEEDS}
        valeur={replayer.getSpeedMultiplier()}
        nom={(v) => `${v}×`}
        onChoisir={(v) => {
          replayer.setSpeedMultiplier(v);
          refresh();
        }}
      />
    </div>
  );
}
