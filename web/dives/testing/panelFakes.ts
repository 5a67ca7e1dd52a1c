import { vi } from 'vitest';
import type { VehicleState } from '../../fleet/vehicleState';
import type { RecordingStart, VideoSource } from '../../video';
import type { DiveVideoCalls } from '../recording/diveVideoHold';
import { TraceRecorder } from '../recording/TraceRecorder';
import { TraceReplayer } from '../replay/TraceReplayer';
import type { PanelFleetEntry, PanelRuntime } from '../panels/types';

// Fakes for the record panels: runtimes whose link and replay mark the test switches, and video
// calls that log what they were asked and answer when the test says.

export interface FakeRuntime extends PanelRuntime {
  fixes: boolean;
  status: string;
  replaying: string | null;
}

export function fakeRuntime(vehicleId: string, log: string[] = []): FakeRuntime {
  const recorder = new TraceRecorder(null);
  const start = recorder.start.bind(recorder);
  recorder.start = (interval?: number) => {
    log.push(`track ${vehicleId}`);
    start(interval);
  };
  const runtime: FakeRuntime = {
    vehicleId,
    fixes: true,
    status: 'receiving',
    replaying: null,
    recorder,
    replayer: new TraceReplayer(vehicleId),
    replayingTraceId: () => runtime.replaying,
    telemetrySource: {
      getRenderState: (): VehicleState | null =>
        runtime.fixes
          ? { vehicleId, timestamp: Date.now(), lat: 43.1, lon: 5.9, depth: 40, hasDepth: true, headingDeg: 90, pitchDeg: 1, rollDeg: null, speedKn: 0.4, source: 'GGA' }
          : null,
      getConnectionStatus: () => runtime.status,
    },
  };
  return runtime;
}

export function fakeEntry(runtime: FakeRuntime, nom: string, cameraEnabled = true): PanelFleetEntry {
  return {
    id: runtime.vehicleId,
    nom,
    couleur: '#3b82f6',
    runtime,
    camera: { type: 'camera', enabled: cameraEnabled } as PanelFleetEntry['camera'],
  };
}

interface Deferred<T> {
  promise: Promise<T>;
  resolve: (value: T) => void;
  reject: (error: unknown) => void;
}

function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

export const RTSP: VideoSource = { kind: 'rtsp', url: 'rtsp://127.0.0.1:8554/stream', vehicleId: 'rov-1' };

/** Encoder calls that log; a recording start waits for `answer` or `fail`. */
export function fakeVideo(log: string[] = []) {
  let paths = 0;
  const starts: Deferred<RecordingStart>[] = [];
  const failing = { preview: false, discard: false };
  const calls: DiveVideoCalls = {
    tempVideoRecordingPath: async () => `/tmp/velmora3-video-${++paths}.mp4`,
    startVideoRecording: vi.fn((_source: VideoSource, path: string) => {
      log.push(`video ${path}`);
      const start = deferred<RecordingStart>();
      starts.push(start);
      return start.promise;
    }),
    startVideoPreview: vi.fn(async () => {
      log.push('preview');
      if (failing.preview) throw new Error('no stream');
    }),
    stopVideo: vi.fn(async () => void log.push('stop')),
    discardStagedVideo: vi.fn(async (path: string) => {
      log.push(`discard ${path}`);
      if (failing.discard) throw new Error('busy file');
    }),
  };
  return {
    calls,
    failing,
    answer: (recordingStartedAtMs: number, index = starts.length - 1) => starts[index].resolve({ recordingStartedAtMs }),
    fail: (error: unknown, index = starts.length - 1) => starts[index].reject(error),
  };
}
