export { buildLibrary } from '../../tools/harness/libraryBuild.mjs';
