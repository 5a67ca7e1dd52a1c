// The data layer on Node for other features' tests: a real SQLite file behind the page's bridge.
export { bridgeOnNode, nodeHost } from './nodeHost';
