// The main window's root component: it reaches the home screen, the viewer and the project data,
// which the video window and the shell never need.
export { App } from './App';
