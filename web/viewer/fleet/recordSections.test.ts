import { createElement } from 'react';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createDiveVideoHold } from '../../dives';
import { RTSP, fakeVideo } from '../../dives/testing';
import type { FleetEntry, VehicleRuntime } from '../../fleet';
import type { WindowCoverage } from '../vehicles/useCoverage';
import type { WindowRecordings } from '../vehicles/useRecordings';
import type { WindowReplays } from '../vehicles/useReplays';
import { RecordSection } from './RecordSection';
import { TrackSection } from './TrackSection';

// The panels are stand-ins that tell which one the slot rendered and with what.
const seen = vi.hoisted(() => [] as { panel: string; props: Record<string, unknown> }[]);
vi.mock('../../dives', async (original) => {
  const real = await original<typeof import('../../dives')>();
  const standIn = (panel: string) => (props: Record<string, unknown>) => {
    seen.push({ panel, props });
    return null;
  };
  return { ...real, RecordPanel: standIn('single'), FleetRecordPanel: standIn('fleet'), TraceList: standIn('list'), TraceImportWizard: standIn('wizard') };
});
afterEach(() => {
  cleanup();
  seen.length = 0;
});

const runtime = { vehicleId: 'a' } as unknown as VehicleRuntime;
const fleet = [{ id: 'a', runtime }, { id: 'b', runtime }] as unknown as FleetEntry[];

function recordings(): WindowRecordings {
  return {
    hold: createDiveVideoHold(fakeVideo().calls),
    tracesProjet: [], traces: [], tracesSansEngin: [],
    onSaveTraceRecording: vi.fn(), onImportTrace: vi.fn(), onDeleteTrace: vi.fn(), onExportTrace: vi.fn(),
  } as unknown as WindowRecordings;
}

const control = { disponible: true, raison: null, enCours: false, onStart: vi.fn(), onStop: vi.fn() };
const coverage = {
  coverageRecordingDe: vi.fn(), onStartCoverageRecording: vi.fn(), onStopCoverageRecording: vi.fn(), couvertureDe: vi.fn(() => control),
} as unknown as WindowCoverage;
const replays = { onLoadForReplay: vi.fn(), onStopReplay: vi.fn(), onRejouerPlongee: vi.fn() } as unknown as WindowReplays;

describe("the Live ROV panel's recording and track slots", () => {
  it('renders the single panel for one vehicle and the fleet panel for two, on the same hold, which keeps its recording', () => {
    const r = recordings();
    const props = { runtime, fleet, selectedVehicleId: 'a', videoSource: RTSP, ouvert: true, recordings: r, coverage };
    const view = render(createElement(RecordSection, { ...props, vehicleCount: 1 }));
    r.hold.startRecording('a', RTSP, () => {});
    view.rerender(createElement(RecordSection, { ...props, vehicleCount: 2 }));
    const [single, many] = [seen.find((s) => s.panel === 'single')!, seen.find((s) => s.panel === 'fleet')!];
    expect(single.props).toMatchObject({ runtime, traces: r.traces, onSaveRecording: r.onSaveTraceRecording, videoSource: RTSP, hold: r.hold, couverture: control });
    expect(coverage.couvertureDe).toHaveBeenCalledWith('a');
    expect(many.props).toMatchObject({
      flotte: fleet, traces: r.tracesProjet, onSaveRecording: r.onSaveTraceRecording, open: true, hold: r.hold,
      coverageRecordingDe: coverage.coverageRecordingDe, onStartCoverageRecording: coverage.onStartCoverageRecording, onStopCoverageRecording: coverage.onStopCoverageRecording,
    });
    expect(r.hold.held()?.vehicle).toBe('a');
  });

  it('offers the navigation-log import, which saves through the window, beside the track list', () => {
    const r = recordings();
    render(createElement(TrackSection, { runtime, recordings: r, replays }));
    expect(seen.map((s) => s.panel)).toEqual(['list']);
    expect(seen[0].props).toMatchObject({
      runtime, traces: r.traces, tracesSansEngin: r.tracesSansEngin, onExportTrace: r.onExportTrace, onDeleteTrace: r.onDeleteTrace,
      onLoadForReplay: replays.onLoadForReplay, onStopReplay: replays.onStopReplay, onRejouerPlongee: replays.onRejouerPlongee,
    });
    const button = screen.getByRole('button', { name: 'Import…' });
    expect(button.title).toBe('Import a navigation log as a replayable track');
    fireEvent.click(button);
    expect(seen.find((s) => s.panel === 'wizard')?.props.onImport).toBe(r.onImportTrace);
  });
});
