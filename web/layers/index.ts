// Imagery, vector and model layers: what the viewer, the site kinds and the bundles use.
export * from './imagery';
export * from './vector';
