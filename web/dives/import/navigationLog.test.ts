import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { NO_POSITION_DATA, parseNavigationLog, type NavigationLogResult } from './navigationLog';
import { readNavigationTime } from './navigationTime';

const T0 = Date.UTC(2019, 2, 4, 12, 0, 0);
const fixture = (name: string) => readFileSync(`web/dives/import/testing/${name}`, 'utf8');
const parse = (name: string) => parseNavigationLog(fixture(name));
const column = <K extends keyof NavigationLogResult['points'][number]>(result: NavigationLogResult, key: K) => result.points.map((p) => p[key]);

describe('parseNavigationLog', () => {
  it.each<[string, (r: NavigationLogResult) => void]>([
    [
      'subsea_source.csv',
      (r) => {
        expect(r.positionSourceUsed).toBe('Vehicle USBL');
        expect(r.positionSourcesIgnored).toEqual(['Ship GPS']);
        expect(column(r, 'depth')).toEqual([1200, 1201.5]);
        expect(column(r, 'lat')).toEqual([43.101, 43.1011]);
        expect(r.depthDefaulted).toBe(false);
      },
    ],
    [
      'shallow_no_depth.csv',
      (r) => {
        expect(column(r, 'depth')).toEqual([0, 0, 0]);
        expect(r.depthDefaulted).toBe(true);
        expect(column(r, 'headingDeg')).toEqual([90, 90, 90]);
        expect(r.headingDerived).toBe(false);
        expect(r.positionSourceUsed).toBeUndefined();
        expect(r.positionSourcesIgnored).toBeUndefined();
      },
    ],
    [
      'one_depth_reading.csv',
      (r) => {
        expect(column(r, 'depth')).toEqual([35.2, 35.2, 35.2]);
        expect(r.depthDefaulted).toBe(false);
      },
    ],
    [
      // A position needs both validity fields to read exactly True (trimmed); a channel row goes only on False.
      'validity.csv',
      (r) => {
        expect(column(r, 'timestamp')).toEqual([T0, T0 + 5000]);
        expect(column(r, 'lat')).toEqual([43.1, 43.1005]);
        expect(column(r, 'headingDeg')).toEqual([10, 25]);
      },
    ],
    [
      'crlf_and_case.csv',
      (r) => {
        expect(column(r, 'timestamp')).toEqual([T0, T0 + 1000]);
        expect(column(r, 'depth')).toEqual([55, 56]);
        expect(r.positionSourceUsed).toBe('ROV');
        expect(r.positionSourcesIgnored).toBeUndefined();
      },
    ],
    [
      'unnamed_ignored.csv',
      (r) => {
        expect(r.positionSourceUsed).toBe('USBL');
        expect(r.positionSourcesIgnored).toEqual(['(unnamed)']);
      },
    ],
    [
      // No source is subsea (-2 is a vessel's antenna): the most positions win, the earlier on a tie.
      'tie_to_earlier.csv',
      (r) => {
        expect(r.positionSourceUsed).toBe('Port GPS');
        expect(r.positionSourcesIgnored).toEqual(['Few', 'Starboard GPS']);
        expect(column(r, 'depth')).toEqual([0, 0]);
      },
    ],
    [
      'invalid_falls_through.csv',
      (r) => {
        expect(r.positionSourceUsed).toBe('Ship GPS');
        expect(column(r, 'lat')).toEqual([43.1, 43.1001]);
      },
    ],
    [
      // A type declared with the columns but without rows gives nothing; "Speed Valid" is no speed.
      'first_declared_channel.csv',
      (r) => {
        expect(r.points).toEqual([{ timestamp: T0 + 1000, lat: 43.1, lon: 5.9, depth: 0, headingDeg: 15, pitchDeg: 3, rollDeg: 5, speedKn: 1.5 }]);
        expect(r.headingDerived).toBe(false);
      },
    ],
    [
      // Held before and after the series, and across north along the shorter arc.
      'heading_wrap.csv',
      (r) => expect(column(r, 'headingDeg')).toEqual([359, 359.5, 0, 1]),
    ],
    [
      'equal_times.csv',
      (r) => {
        expect(column(r, 'speedKn')).toEqual([null, null]);
        expect(column(r, 'pitchDeg')).toEqual([null, null]);
        expect(column(r, 'rollDeg')).toEqual([null, null]);
      },
    ],
  ])('%s', (name, check) => {
    const result = parse(name);
    for (const point of result.points) expect(point).not.toHaveProperty('gapBefore');
    check(result);
  });

  it('derives heading and speed from the fixes around each one, the first from the second, sorted by time', () => {
    const r = parse('derived_heading.csv');
    expect(r.headingDerived).toBe(true);
    expect(column(r, 'timestamp')).toEqual([T0, T0 + 10_000, T0 + 20_000]);
    const [first, middle, last] = r.points;
    // 0.001° of latitude on a 6371 km sphere is 111.195 m.
    expect(first.headingDeg).toBe(0);
    expect(first.speedKn).toBeCloseTo((111.19493 / 10) * 1.9438445, 3);
    expect(middle.headingDeg).toBeCloseTo(36.18, 1);
    expect(middle.speedKn).toBeCloseTo(13.39, 1);
    expect(last.headingDeg).toBeCloseTo(90, 2);
  });

  it('gives a single fix heading 0 and no speed, past a byte-order mark', () => {
    const r = parseNavigationLog('\ufeffLatLongObs,ObsUID,TimeStamp,Latitude,Longitude\nLatLongObs,1,2019-03-04 12:00:00,43.1,5.9\n');
    expect(r.points).toEqual([{ timestamp: T0, lat: 43.1, lon: 5.9, depth: 0, headingDeg: 0, pitchDeg: null, rollDeg: null, speedKn: null }]);
  });

  it('reads a log that declares many types', () => {
    const others = Array.from({ length: 40 }, (_, i) => `Obs${i},ObsUID,TimeStamp,Value\nObs${i},1,2019-03-04 12:00:00,${i}`);
    const text = [...others, 'HeadingObs,ObsUID,TimeStamp,Heading', 'LatLongObs,ObsUID,TimeStamp,Latitude,Longitude', 'LatLongObs,1,2019-03-04 12:00:00,43.1,5.9', 'HeadingObs,1,2019-03-04 12:00:00,77'].join('\n');
    expect(parseNavigationLog(text).points.map((p) => p.headingDeg)).toEqual([77]);
  });

  it.each([
    ['channels only', fixture('channels_only.csv')],
    ['an empty file', ''],
    ['rows before any declaration', 'LatLongObs,1,2019-03-04 12:00:00,43.1,5.9\n'],
  ])('refuses %s', (_, text) => {
    expect(() => parseNavigationLog(text)).toThrow(NO_POSITION_DATA);
  });
});

describe('readNavigationTime', () => {
  it.each([
    ['2019-03-04 12:00:00', T0],
    ['2019/03/04 12:00:00', T0],
    ['2019/03/04T12:00:00Z', T0],
    ['2019-03-04T12:00', T0],
    ['2019/03/04 12:00:00.25', T0 + 250],
    ['2019-03-04 12:00:00.123456', T0 + 123],
    ['2019-03-04T14:00:00+02:00', T0],
    ['2019-03-04T10:30:00-01:30', T0],
    ['2019-03-04T12:00:00.000Z', T0],
  ])('%s', (text, expected) => {
    expect(readNavigationTime(text)).toBe(expected);
  });

  it.each(['', 'yesterday', '2019-02-31 12:00:00', '2019-03-04 24:00:00', '2019-13-01 00:00:00'])('%j is no time', (text) => {
    expect(readNavigationTime(text)).toBeNaN();
  });
});
