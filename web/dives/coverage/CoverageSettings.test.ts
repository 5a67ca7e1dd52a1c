import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { CameraConfig } from '../../fleet/vehicles/vehicleTypes';
import type { CoverageRecorderStats } from './CoverageRecorder';
import { CoverageSettings, type CoverageSettingsProps } from './CoverageSettings';
import { recordingLineText } from './skipReasonText';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const camera: CameraConfig = {
  id: 'cam', vehicleId: 'rov', type: 'camera', name: 'Camera', enabled: true, focalLengthMm: 4, sensorWidthMm: 6.17, sensorHeightMm: 4.55,
  portType: 'flat', waterRefractiveIndex: 1.333, coverageVisible: true, fovConeVisible: true,
  mountTransform: { x: 0, y: 0, z: 0, headingDeg: 0, pitchDeg: -90, rollDeg: 0 },
};

function settings(over: Partial<CoverageSettingsProps> = {}) {
  const props: CoverageSettingsProps = {
    cameraConfig: camera,
    onSaveCameraConfig: vi.fn(),
    isRecording: false,
    onRequestClearCoverage: vi.fn(),
    recorder: null,
    open: true,
    resume: '812 m² seen · 2 passes',
    ...over,
  };
  const view = render(createElement(CoverageSettings, props));
  return { props, view };
}

describe('CoverageSettings', () => {
  it('shows the switch, the summary and the clear button, and saves the switch into the camera', () => {
    const { props } = settings();
    expect(screen.getByRole('heading').textContent).toBe('Coverage');
    expect(screen.getByText('812 m² seen · 2 passes')).toBeTruthy();
    const toggle = screen.getByRole('switch', { name: 'Show coverage' });
    expect(toggle.getAttribute('aria-checked')).toBe('true');
    fireEvent.click(toggle);
    expect(props.onSaveCameraConfig).toHaveBeenCalledWith({ ...props.cameraConfig, coverageVisible: false });
    const clear = screen.getByRole('button', { name: 'Clear…' });
    expect(clear.title).toBe("Permanently deletes this vehicle's recorded coverage");
    fireEvent.click(clear);
    expect(props.onRequestClearCoverage).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('waits on the camera configuration', () => {
    settings({ cameraConfig: null });
    expect(screen.getByText('Loading camera configuration…')).toBeTruthy();
    expect(screen.queryByRole('switch')).toBeNull();
  });

  it('follows the recorder every 200 ms while recording and open', () => {
    vi.useFakeTimers();
    let stats: CoverageRecorderStats = Object.freeze({ tickAttempts: 1, emittedCount: 1, lastSampleAtMs: 1, lastSkipReason: null });
    const recorder = { getStats: () => stats };
    const { props, view } = settings({ isRecording: true, recorder });
    const line = () => screen.getByRole('status').textContent;
    expect(line()).toBe('1 footprint recorded this time.');
    stats = Object.freeze({ tickAttempts: 4, emittedCount: 3, lastSampleAtMs: 2, lastSkipReason: 'invalid-nav' });
    act(() => void vi.advanceTimersByTime(199));
    expect(line()).toBe('1 footprint recorded this time.');
    act(() => void vi.advanceTimersByTime(1));
    expect(line()).toBe('3 footprints recorded this time. Not currently painting: navigation is stale or disconnected.');
    // A closed panel is not refreshed.
    view.rerender(createElement(CoverageSettings, { ...props, open: false }));
    stats = Object.freeze({ ...stats, emittedCount: 9, lastSkipReason: null });
    act(() => void vi.advanceTimersByTime(1000));
    expect(line()).toContain('3 footprints');
  });

  it.each([
    ['no-state', 'waiting on navigation data'],
    ['no-projector', 'no terrain loaded yet'],
    ['no-camera-config', 'the camera is not enabled'],
    ['no-footprint', "the camera's view does not reach the seabed here (outside the loaded survey, or pointing away from it)"],
    ['footprint-too-large', 'the camera is too far from the seabed (view wider than 500 m)'],
  ] as const)('gives the reason %s in words', (reason, text) => {
    expect(recordingLineText(0, reason)).toBe(`0 footprints recorded this time. Not currently painting: ${text}.`);
  });
});
