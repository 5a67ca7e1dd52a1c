import { useEffect, useState } from 'react';
import { getAppVersion } from './updateCommands';
import { localStore } from './updateStorage';

export const LAST_SEEN_VERSION_KEY = 'velmora3.lastSeenVersion';

/** True when a version was seen before and differs from the running one; stores the running one. */
export async function decideWhatsNew(storage: Storage, version: Promise<string | null>): Promise<boolean> {
  const running = await version;
  if (running === null) return false;
  let seen: string | null = null;
  try {
    seen = storage.getItem(LAST_SEEN_VERSION_KEY);
  } catch {
    seen = null;
  }
  try {
    storage.setItem(LAST_SEEN_VERSION_KEY, running);
  } catch {
    // Not stored: the next start asks again.
  }
  return seen !== null && seen !== running;
}

// Asked once per page load and kept: a remount of the root must neither lose the answer nor,
// having already stored the version, show the dialog twice.
let answer: Promise<boolean> | null = null;

/** For tests: the next mount asks again. */
export function forgetWhatsNewAnswer(): void {
  answer = null;
}

export function useShowWhatsNew(): boolean {
  const [show, setShow] = useState(false);
  useEffect(() => {
    let live = true;
    answer ??= decideWhatsNew(localStore(), getAppVersion());
    void answer.then((value) => {
      if (live && value) setShow(true);
    });
    return () => {
      live = false;
    };
  }, []);
  return show;
}
