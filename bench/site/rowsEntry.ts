// The site list's row building, for the rows bench in Node.
export { buildSiteItems } from '../../web/site/rows/buildSiteItems';
export { buildSiteRows, searchWords } from '../../web/site/rows/buildSiteRows';
