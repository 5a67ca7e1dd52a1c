import type { LocateReason } from './fetchIpLocation';

export const LOCATE_MESSAGE_MS = 6000;

export const LOCATE_TEXTS: Record<LocateReason, string | null> = {
  'hors-ligne': "Couldn't find your location: you're offline.",
  delai: "Couldn't find your location: the service didn't answer.",
  refus: "Couldn't find your location: the service can't place this connection.",
  illisible: "Couldn't find your location: the service's answer was unreadable.",
  indisponible: "Couldn't find your location: the service is unavailable.",
  annule: null,
};

export const locateTooltip = (host: string) =>
  `Ask an online service (${host}) for your approximate position from your IP address, and show it on the globe`;
