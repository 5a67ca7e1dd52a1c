// The oceanographic feature's public face: for now the bottom strips' widgets.
export * from './timeline';
