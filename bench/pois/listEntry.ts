// The points' list model and bulk change, for the list benches in Node.
export {
  applyPoiChange,
  buildPoiListContext,
  filterPoiRows,
  groupPoiRows,
  poiDayRange,
  readPoiRows,
  sortPoiRows,
  typeRenames,
} from '../../web/pois/index';
