// The imagery reader and the preview codec alone, without the window's worker, for Node.
export { readGeoTiffImagery } from '../../web/layers/imagery/readGeoTiffImagery';
export { decodeImageryPreview, encodeImageryPreview, initImageryCodecs } from '../../web/layers/imagery/imageryPreview';
