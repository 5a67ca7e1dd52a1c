import { FrameSteps } from '../../web/scene/frameSteps';

/**
 * With ?profile=steps: each of the manager's frame steps timed while `counting()` holds, summed
 * into the returned record by step name (empty, and nothing wrapped, without the parameter).
 */
export function timeFrameSteps(counting: () => boolean = () => true): Record<string, number> {
  const times: Record<string, number> = {};
  if (new URLSearchParams(location.search).get('profile') !== 'steps') return times;
  const define = FrameSteps.prototype.define;
  FrameSteps.prototype.define = function (name, body) {
    const timed: typeof body = body && ((frame) => {
      const s = performance.now();
      try {
        body(frame);
      } finally {
        if (counting()) times[name] = (times[name] ?? 0) + performance.now() - s;
      }
    });
    define.call(this, name, timed);
  };
  return times;
}
