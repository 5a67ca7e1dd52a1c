// Exports written to files the user picks.
export { writeExportFile } from './writeExportFile';
