import { fileExists, traceVideoPath } from '../../data';
import { path } from '../../shell/bridge';
import { finalizeVideoRecording } from '../../video';

export type KeptVideo = { videoPath: string } | { error: unknown };

/**
 * Moves a staged recording beside its track. A file already at that place counts as kept: an
 * earlier attempt moved it and then failed before the track was stored.
 */
export async function keepStagedVideo(projectId: string, traceId: string, stagingPath: string): Promise<KeptVideo> {
  const relative = traceVideoPath(projectId, traceId);
  try {
    await finalizeVideoRecording(stagingPath, `${await path.appDataDir()}/${relative}`);
    return { videoPath: relative };
  } catch (error) {
    if (await fileExists(relative).catch(() => false)) return { videoPath: relative };
    return { error };
  }
}
