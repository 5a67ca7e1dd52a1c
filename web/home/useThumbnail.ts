import { useContext, useEffect, useState, type RefObject } from 'react';
import { projectThumbnailUrl, type ProjectRow } from '../data';
import { VisibilityContext } from './visibilityWatcher';

/**
 * The card's thumbnail as an object URL, read the first time the card comes into view and
 * revoked when the project's thumbnail changes or the card goes.
 */
export function useThumbnail(card: RefObject<HTMLElement | null>, project: ProjectRow): { url: string | null; pending: boolean } {
  const watcher = useContext(VisibilityContext);
  const [seen, setSeen] = useState(false);
  const [url, setUrl] = useState<string | null>(null);
  const [readFor, setReadFor] = useState<string | null>(null);
  const path = project.thumbnail_path;

  useEffect(() => {
    const element = card.current;
    if (seen || path === null || !element) return undefined;
    if (!watcher) {
      setSeen(true);
      return undefined;
    }
    return watcher.watch(element, (visible) => visible && setSeen(true));
  }, [watcher, card, seen, path]);

  // A new thumbnail (same path, rewritten) comes with a new updated_at.
  const version = `${project.id}|${path}|${project.updated_at}`;
  useEffect(() => {
    if (!seen || path === null) return undefined;
    let live = true;
    let made: string | null = null;
    void projectThumbnailUrl(project).then((value) => {
      if (live) setReadFor(version);
      if (value === null) return;
      if (!live) {
        URL.revokeObjectURL(value);
        return;
      }
      made = value;
      setUrl(value);
    });
    return () => {
      live = false;
      if (made !== null) URL.revokeObjectURL(made);
      setUrl(null);
    };
    // project is read through version: a new row object with the same facts reads nothing again.
  }, [seen, version]);
  return { url, pending: path !== null && readFor !== version };
}
