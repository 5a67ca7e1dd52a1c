// The page's own bridge, for the bare side of the download bench.
export { Channel, invoke } from '../../web/shell/bridge';
