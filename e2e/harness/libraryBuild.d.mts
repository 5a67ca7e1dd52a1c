export { buildLibrary, type LibraryBuild } from '../../tools/harness/libraryBuild.mjs';
