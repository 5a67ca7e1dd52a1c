export { RelnavLines, RELNAV_LAYER, type RelnavLineEntry } from './RelnavLines';
