// A six-hour navigation export as a ship's logging system writes it: a vessel GPS and a subsea
// vehicle's USBL fix once a second, depth, heading, pitch, roll and speed ten times a second.
import { closeSync, openSync, writeSync } from 'node:fs';

const START = Date.UTC(2019, 2, 4, 6, 0, 0);
const pad = (n, width = 2) => String(n).padStart(width, '0');
const stamp = (ms) => {
  const d = new Date(ms);
  return `2019/03/04 ${pad(d.getUTCHours())}:${pad(d.getUTCMinutes())}:${pad(d.getUTCSeconds())}.${pad(d.getUTCMilliseconds(), 3)}`;
};

/** Writes the log to `file`, one second of lines at a time. */
export function writeNavigationLog(file, seconds = 6 * 3600, channelHz = 10) {
  const fd = openSync(file, 'w');
  let bytes = 0;
  const write = (text) => (bytes += writeSync(fd, text));
  try {
    write(
      [
        'Time,Observation,Fields',
        'LatLongObs,ObsUID,TimeStamp,SourceName,Latitude,Latitude Valid,Longitude,Longitude Valid,Altitude',
        'DepthObs,ObsUID,TimeStamp,SourceName,Depth,Depth Valid',
        'HeadingObs,ObsUID,TimeStamp,SourceName,Heading,Heading Valid',
        'PitchObs,ObsUID,TimeStamp,SourceName,Pitch,Pitch Valid',
        'RollObs,ObsUID,TimeStamp,SourceName,Roll,Roll Valid',
        'SpeedObs,ObsUID,TimeStamp,SourceName,Speed,Speed Valid',
        '',
      ].join('\r\n'),
    );
    let uid = 0;
    for (let s = 0; s < seconds; s++) {
      const lines = [];
      const t = START + s * 1000;
      const lat = (43.1 + s * 2e-6).toFixed(7);
      const lon = (5.9 + Math.sin(s / 600) * 0.002).toFixed(7);
      lines.push(`LatLongObs,${uid++},${stamp(t)},Ship GPS,${lat},True,${lon},True,12.4`);
      lines.push(`LatLongObs,${uid++},${stamp(t)},ROV USBL,${(Number(lat) + 1e-4).toFixed(7)},True,${lon},True,${(-1180 - (s % 400) / 10).toFixed(1)}`);
      for (let k = 0; k < channelHz; k++) {
        const tk = stamp(t + (k * 1000) / channelHz);
        const i = s * channelHz + k;
        lines.push(`DepthObs,${uid++},${tk},Depth sensor,${(1180 + (i % 4000) / 100).toFixed(2)},True`);
        lines.push(`HeadingObs,${uid++},${tk},Gyro,${((i / 50) % 360).toFixed(2)},True`);
        lines.push(`PitchObs,${uid++},${tk},Gyro,${(Math.sin(i / 30) * 3).toFixed(2)},True`);
        lines.push(`RollObs,${uid++},${tk},Gyro,${(Math.cos(i / 40) * 2).toFixed(2)},True`);
        lines.push(`SpeedObs,${uid++},${tk},DVL,${(0.4 + (i % 10) / 100).toFixed(2)},True`);
      }
      write(lines.join('\r\n') + '\r\n');
    }
  } finally {
    closeSync(fd);
  }
  return { positions: seconds, durationMs: (seconds - 1) * 1000, used: 'ROV USBL', ignored: ['Ship GPS'], bytes };
}
