import { dbInsertTraceCheckpoint } from '../../data';
import type { SessionVideo, TraceSample } from './types';

/** Where a recorder's checkpoints go. */
export interface CheckpointTarget {
  projectId: string;
  vehicleId: string;
}

export interface OpenSessionInfo {
  sessionId: string;
  vehicleId: string;
  firstTimestampMs: number;
}

interface Session {
  target: CheckpointTarget;
  seq: number;
  firstTimestampMs: number | null;
  chain: Promise<void>;
}

export type CheckpointFailureListener = (message: string) => void;

export type CheckpointWriter = (row: {
  id: string;
  project_id: string;
  vehicle_id: string;
  session_id: string;
  seq: number;
  first_timestamp_ms: number;
  points: string;
  video: string | null;
}) => Promise<void>;

const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** The recording sessions of this page and their checkpoint writes, one chain per session. */
export class CheckpointStore {
  private readonly sessions = new Map<string, Session>();
  // A released session's writes may still be in flight; clearing and recovery wait for them.
  private readonly released = new Map<string, Promise<void>>();
  // Sessions whose video the encoder may still be writing: recovery leaves them for later, even
  // once released (a vehicle deleted mid-dive), so a live file is never moved.
  private readonly liveVideos = new Set<string>();
  private readonly failureListeners = new Set<CheckpointFailureListener>();
  private failing = false;

  constructor(private readonly write: CheckpointWriter = dbInsertTraceCheckpoint) {}

  open(target: CheckpointTarget): string {
    const sessionId = crypto.randomUUID();
    this.sessions.set(sessionId, { target: { ...target }, seq: 0, firstTimestampMs: null, chain: Promise.resolve() });
    return sessionId;
  }

  /** Queues one row after the session's previous one; seq, first timestamp and video are taken now. */
  append(sessionId: string, firstTimestampMs: number, samples: readonly TraceSample[], video: SessionVideo | null = null): void {
    const session = this.sessions.get(sessionId);
    if (!session || samples.length === 0) return;
    if (session.firstTimestampMs === null) session.firstTimestampMs = firstTimestampMs;
    const row = {
      id: crypto.randomUUID(),
      project_id: session.target.projectId,
      vehicle_id: session.target.vehicleId,
      session_id: sessionId,
      seq: session.seq++,
      first_timestamp_ms: session.firstTimestampMs,
      points: JSON.stringify(samples),
      video: video ? JSON.stringify({ stagingPath: video.stagingPath, recordingStartedAtMs: video.recordingStartedAtMs, sourceKind: video.sourceKind }) : null,
    };
    session.chain = session.chain.then(
      () => this.write(row).then(() => this.succeeded(), (error: unknown) => this.failed(error)),
    );
  }

  release(sessionId: string): void {
    const session = this.sessions.get(sessionId);
    if (!session) return;
    this.sessions.delete(sessionId);
    this.keepReleasedChain(sessionId, session.chain);
  }

  /** Drops a session from the registry without touching its rows. */
  forget(sessionId: string): void {
    this.release(sessionId);
  }

  isOpen(sessionId: string): boolean {
    return this.sessions.has(sessionId);
  }

  beginVideo(sessionId: string): void {
    this.liveVideos.add(sessionId);
  }

  endVideo(sessionId: string): void {
    this.liveVideos.delete(sessionId);
  }

  /** Whether recovery must leave the session alone: open, or its video still held in this page. */
  isInUse(sessionId: string): boolean {
    return this.sessions.has(sessionId) || this.liveVideos.has(sessionId);
  }

  /** The project's open sessions that have written (or queued) at least one row. */
  openSessions(projectId: string): OpenSessionInfo[] {
    const out: OpenSessionInfo[] = [];
    for (const [sessionId, s] of this.sessions) {
      if (s.target.projectId === projectId && s.firstTimestampMs !== null) {
        out.push({ sessionId, vehicleId: s.target.vehicleId, firstTimestampMs: s.firstTimestampMs });
      }
    }
    return out;
  }

  /** Open sessions of any project whose first sample was taken at that time. */
  openSessionsStartingAt(firstTimestampMs: number): string[] {
    return [...this.sessions].filter(([, s]) => s.firstTimestampMs === firstTimestampMs).map(([id]) => id);
  }

  /** Resolves once every write queued so far for the session, open or released, has settled. */
  async settle(sessionId: string): Promise<void> {
    await Promise.all([this.sessions.get(sessionId)?.chain, this.released.get(sessionId)]);
  }

  async settleReleased(): Promise<void> {
    await Promise.all([...this.released.values()]);
  }

  /** Hears the first failure of each run of failed writes, with the error's text. */
  onCheckpointFailure(listener: CheckpointFailureListener): () => void {
    this.failureListeners.add(listener);
    return () => this.failureListeners.delete(listener);
  }

  private keepReleasedChain(sessionId: string, chain: Promise<void>): void {
    const previous = this.released.get(sessionId);
    const settled = Promise.all([previous, chain]).then(() => {
      if (this.released.get(sessionId) === settled) this.released.delete(sessionId);
    });
    this.released.set(sessionId, settled);
  }

  private succeeded(): void {
    this.failing = false;
  }

  private failed(error: unknown): void {
    console.error('Could not checkpoint the dive being recorded:', error);
    if (this.failing) return;
    this.failing = true;
    const message = errorText(error);
    for (const listener of [...this.failureListeners]) {
      try {
        listener(message);
      } catch (listenerError) {
        console.error(listenerError);
      }
    }
  }
}

/** The page's one registry. */
export const checkpointStore = new CheckpointStore((row) => dbInsertTraceCheckpoint(row));
