// The site of a project: its folders and filing (the tree's rows and controller build on them).
export * from './folders/index';
