export const decoderUrl = new URL("./decoder.wasm", import.meta.url);
