// What the attachment bench needs in the page: a project, a point, the point's file input and the store.
export { createProject } from '../../web/data/index';
export { createPoi, storeAttachmentFile } from '../../web/pois/index';
export { fileInput, pickedFile } from '../../web/pois/fixture/poisFixture';
