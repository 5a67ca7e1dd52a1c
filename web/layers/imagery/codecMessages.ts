import type { DecodedImagery } from './types';

export type CodecRequest =
  | { id: number; op: 'read'; bytes: Uint8Array; name: string }
  | { id: number; op: 'encode'; image: Pick<DecodedImagery, 'width' | 'height' | 'rgba'> }
  | { id: number; op: 'decode'; bytes: Uint8Array };

export type CodecReply =
  | { id: number; ok: true; value: unknown }
  | { id: number; ok: false; message: string; readError: boolean };
