/** Where the host says a window's media player must play the file from, when not from the route. */
const PLAYBACK_ADDRESS = 'X-Playback-Address';

/**
 * Asks the host for the recording's first byte before the video element does, so a file it will
 * not serve is named in the host's words rather than as a media element's bare failure. Resolves
 * to the address the element plays.
 */
export async function probeRecording(url: string): Promise<string> {
  const response = await fetch(url, { headers: { Range: 'bytes=0-0' }, cache: 'no-store' });
  if (response.ok) {
    await response.body?.cancel();
    return response.headers.get(PLAYBACK_ADDRESS) ?? url;
  }
  const text = (await response.text()).trim();
  throw new Error(text || `the host answered ${response.status}`);
}
