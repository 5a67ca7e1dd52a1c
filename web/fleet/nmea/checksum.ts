/** The XOR of the text's character codes as two upper-case hexadecimal digits. */
export function nmeaChecksum(text: string): string {
  let sum = 0;
  for (let i = 0; i < text.length; i++) sum ^= text.charCodeAt(i);
  // Code units above 0xff (never valid NMEA) must still give two digits.
  return (sum & 0xff).toString(16).toUpperCase().padStart(2, '0');
}

/** A sentence body framed as "$<body>*HH". */
export function withNmeaChecksum(body: string): string {
  return `$${body}*${nmeaChecksum(body)}`;
}
