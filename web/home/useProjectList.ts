import { useCallback, useEffect, useRef, useState } from 'react';
import { listProjects, type ProjectRow } from '../data';

export interface ProjectList {
  projects: ProjectRow[];
  loading: boolean;
  error: string | null;
  retrying: boolean;
  reload: () => Promise<void>;
  retry: () => void;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** The listed projects; a reload answered after a newer one started is dropped. */
export function useProjectList(list: () => Promise<ProjectRow[]> = listProjects): ProjectList {
  const [projects, setProjects] = useState<ProjectRow[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [retrying, setRetrying] = useState(false);
  const generation = useRef(0);
  const live = useRef(true);

  const reload = useCallback(async () => {
    const mine = ++generation.current;
    try {
      const rows = await list();
      if (!live.current || mine !== generation.current) return;
      setProjects(rows);
      setError(null);
    } catch (failure) {
      if (!live.current || mine !== generation.current) return;
      setError(`Couldn't load the projects: ${messageOf(failure)}`);
    } finally {
      if (live.current && mine === generation.current) {
        setLoading(false);
        setRetrying(false);
      }
    }
  }, [list]);

  useEffect(() => {
    live.current = true;
    void reload();
    return () => {
      live.current = false;
    };
  }, [reload]);

  const retry = useCallback(() => {
    setRetrying(true);
    void reload();
  }, [reload]);

  return { projects, loading, error, retrying, reload, retry };
}
