export interface DropCaption {
  vehicleName: string;
  latitude: number;
  longitude: number;
  depth: number;
  heightAboveSeabed: number | null;
  headingDeg: number;
  /** ms or ISO text. */
  recordedAt: number | string;
}

const DATE_TIME = new Intl.DateTimeFormat('en-GB', { dateStyle: 'short', timeStyle: 'medium' });

/** The four lines written over a dropped point's camera frame. */
export function dropCaptionLines({ vehicleName, latitude, longitude, depth, heightAboveSeabed, headingDeg, recordedAt }: DropCaption): string[] {
  const alt = heightAboveSeabed === null || !Number.isFinite(heightAboveSeabed) ? 'N/A' : `${heightAboveSeabed.toFixed(1)} m`;
  return [
    vehicleName,
    `${latitude.toFixed(6)} deg   ${longitude.toFixed(6)} deg`,
    `Depth ${depth.toFixed(1)} m   Alt ${alt}   Heading ${headingDeg.toFixed(0)}°`,
    DATE_TIME.format(new Date(recordedAt)),
  ];
}
