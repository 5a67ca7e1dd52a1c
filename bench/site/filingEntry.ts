// The data layer and the site folders, for the filing bench's page.
export * from '../../web/data/index';
export * from '../../web/site/folders/index';
// Its methods are wrapped by the bench to record the statements the page sends.
export { Database } from '../../web/shell/bridge';
