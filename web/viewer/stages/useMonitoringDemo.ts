import { useEffect, useRef } from 'react';
import type { WorkStage } from '../../shell';

/** The monitoring demonstration opens on the Monitor stage, once. */
export function useMonitoringDemo(isDemo: boolean, changeStage: (stage: WorkStage) => void): void {
  const done = useRef(false);
  useEffect(() => {
    if (!isDemo || done.current) return;
    done.current = true;
    changeStage('surveiller');
  }, [isDemo, changeStage]);
}
