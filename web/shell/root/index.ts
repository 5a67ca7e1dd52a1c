// The main window's root component, an entry of its own: it reaches the home screen, the
// viewer and the project data, which the video window and the shell's other users never need.
export { App } from '../App';
