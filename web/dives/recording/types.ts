// A recorded track: one vehicle's samples of a dive, as stored in `rov_traces`.

/** One navigation sample; member names are stored as they stand in the `points` JSON. */
export interface TraceSample {
  /** Ms since the Unix epoch when the sample was taken (not the fix time). */
  timestamp: number;
  lat: number;
  lon: number;
  /** Metres, positive down. */
  depth: number;
  headingDeg: number;
  pitchDeg: number | null;
  rollDeg: number | null;
  speedKn: number | null;
  /** Only on the first sample after skipped seconds; absent otherwise, never false. */
  gapBefore?: true;
}

export type VideoSourceKind = 'rtsp' | 'avfoundation';

/** A `rov_traces` row in camelCase, its `points` text parsed. */
export interface Trace {
  id: string;
  projectId: string;
  /** Null once its vehicle is deleted, or for a recovered track whose vehicle was gone. */
  vehicleId: string | null;
  name: string;
  points: TraceSample[];
  /** Relative to the application data folder. */
  videoPath: string | null;
  /** The video's recording start minus the first sample's timestamp. */
  videoOffsetMs: number | null;
  videoSourceKind: VideoSourceKind | null;
  /** ISO-8601 UTC, set on insert. */
  createdAt: string;
}

/** The staged recording a session writes alongside its samples, as its checkpoints name it. */
export interface SessionVideo {
  /** The encoder's file in the temporary folder. */
  stagingPath: string;
  /** Wall-clock ms at which the encoder reported its first frame. */
  recordingStartedAtMs: number;
  sourceKind: VideoSourceKind;
}
